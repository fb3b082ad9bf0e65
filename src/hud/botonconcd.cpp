/*
 * Runs a button's cooldown against game time. PonerEnCd, called directly or by message, stores the
 * end time and locks the button; OnTick then refills the image and rewrites the countdown until
 * that time has passed, and unlocks it.
 */
#include "hud/botonconcd.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"

namespace lf {

void botonconcd::TakeParts() {
    boton = gameObject().GetComponent<Button>();
    if (!image) image = gameObject().GetComponent<Image>();
    cdtext = gameObject().GetComponentInChildren<Label>(true);
    if (cdtext) {
        cdtext->text.reserve(16);
        if (!cdGroup) cdGroup = &cdtext->gameObject();
    }
    // Parts are taken again on each activation, so the group follows enCd: a cooldown still
    // running keeps its countdown visible.
    if (cdGroup) cdGroup->SetActive(enCd);
}

void botonconcd::OnStart() { TakeParts(); }
void botonconcd::OnActivate() { TakeParts(); }

void botonconcd::FormatRemaining(float seconds, std::string& out) {
    // "#.00": no forced integer digit, two decimals, rounded half away from zero.
    const double hundredths = std::round(static_cast<double>(seconds) * 100.0);
    const bool negative = hundredths < 0.0;
    const long long whole = static_cast<long long>(std::fabs(hundredths));
    out.clear();
    if (negative) out.push_back('-');
    // Tested on the rounded hundredths: 0.994 becomes 99 and prints 0.99, while 0.996 becomes 100
    // and prints 1.00.
    if (whole < 100) out.push_back('0');  // the countdown's leading zero below one second
    if (whole / 100 != 0) fmt::format_to(std::back_inserter(out), "{}", whole / 100);
    fmt::format_to(std::back_inserter(out), ".{:02}", whole % 100);
}

void botonconcd::WriteLabel(float remaining) {
    if (cdtext) FormatRemaining(remaining, cdtext->text);
}

void botonconcd::PonerEnCd(float cdn) {
    if (!gameObject().activeInHierarchy()) return;
    if (!boton) TakeParts();
    const float now = world().clock.time();
    givencd = cdn;
    timeAvailable = now + cdn;
    enCd = true;
    if (boton) boton->interactable = false;
    if (image) image->fillAmount = 0.0f;
    if (cdGroup) cdGroup->SetActive(true);
    WriteLabel(timeAvailable - now);
}

void botonconcd::OnTick() {
    const float now = world().clock.time();
    if (enCd) {
        // With 8 seconds given and 2 left the fill is 1 - 2 / 8 = 0.75; the test on givencd avoids
        // a division by zero.
        if (image && givencd > 0.0f) image->fillAmount = 1.0f - (timeAvailable - now) / givencd;
        WriteLabel(timeAvailable - now);
        if (!(now > timeAvailable)) return;
        if (cdGroup) cdGroup->SetActive(false);
        if (boton) boton->interactable = true;
        if (image) image->fillAmount = 1.0f;
        if (particles) {
            particles->SetActive(false);  // replay the ready effect from its start
            particles->SetActive(true);
        }
        enCd = false;
    }
    // Reached only with no cooldown running, including the tick that just ended one, so a held
    // button fires again at once.
    if (adentro && conHoldDown && boton) boton->onClick.Invoke();
}

bool botonconcd::OnMessage(std::string_view name, const MessageArg& arg) {
    // A message of this name counts as handled even when its argument is not a float, which starts
    // nothing.
    if (name != kPonerEnCd) return false;
    if (const float* seconds = std::get_if<float>(&arg)) PonerEnCd(*seconds);
    return true;
}

}  // namespace lf
