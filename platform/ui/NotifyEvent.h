#pragma once

#include <functional>

class QObject;

namespace ui {

// The shape of every click, enter, exit and range event of the windows: a
// handler that receives the object raising the event.
using NotifyEvent = std::function<void(QObject* Sender)>;

} // namespace ui
