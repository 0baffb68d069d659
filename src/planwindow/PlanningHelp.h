#pragma once

#include "HelpTopics.h"

// The planning window's help text, shown in the help window like the program's other topics.
namespace HelpTopics {
const HelpTopic& planning(); // "Om &planering av nämnder", F1
} // namespace HelpTopics
