#pragma once

#include <QDateTime>

namespace ui {

// The local clock. Replaceable so that tests can place it anywhere in time.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

class SystemClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

} // namespace ui
