#pragma once
// Background slideshow with lightning: every few frames the flash plays and the next of four
// pictures shows. The counter counts frames.

#include <string>

#include "platform/world.h"

namespace lf {

class FondoScript : public Behaviour {
public:
    std::string fondo1, fondo2, fondo3, fondo4;
    int TiempoFondos = 120;
    int RandomFondos = 60;  // expected at least 2

    void OnStart() override;
    void OnTick() override;

    int currentBackgroundNumber() const { return currentBackground; }
    int counter() const { return contador; }

private:
    void Show(int number);
    void DrawCounter();
    int currentBackground = 1;
    int contador = 0;
};

}  // namespace lf
