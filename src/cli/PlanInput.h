#pragma once

#include "Plan.h"

#include <QString>
#include <optional>

// The plan file a command reads: the plan, or nothing with every problem said on standard
// error (a file that cannot be read as one line naming the file).
std::optional<Planning::Plan> readPlanInput(const QString& path);
