#pragma once

// What the parts of the simulated controller (controller*.cpp) share beside SimController.h.

namespace sdk::detail {

// The index of an external axis in the controller's tables; -1 for an id it does not have.
int axisIndexOf(int axisId);

// The parameter of the inputs' and the door's device messages: in mark type 11 they are the
// rotary split marking's.
const char* messageParam();

} // namespace sdk::detail
