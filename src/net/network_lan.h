#pragma once
// A networked behaviour with no state and no messages; scenes may carry it.

#include "platform/net/net_behaviour.h"

namespace lf {

class NetworkLan : public NetBehaviour {};

}  // namespace lf
