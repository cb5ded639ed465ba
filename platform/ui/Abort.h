#pragma once

#include <exception>

namespace ui {

// The silent abort: ends the current action after a validation has already
// shown its own message. The application object's guard drops it, so no
// error handler ever sees it.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "Operação cancelada"; }
};

} // namespace ui
