#include "ReportBody.h"

namespace report {

Group& ReportBody::addGroup(const QString& breakField)
{
    groups_.push_back(std::make_unique<Group>(breakField));
    return *groups_.back();
}

Band& ReportBody::band(std::unique_ptr<Band>& slot, BandKind kind)
{
    if (!slot)
        slot = std::make_unique<Band>(kind, 0);
    return *slot;
}

} // namespace report
