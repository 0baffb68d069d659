#include "PlanInput.h"

#include "CliOutput.h"
#include "Errors.h"
#include "PlanFile.h"

std::optional<Planning::Plan> readPlanInput(const QString& path)
{
    Planning::PlanFileResult read;
    try {
        read = Planning::readPlanFile(path);
    } catch (const FileError& error) {
        printError(readErrorText(path, error, QStringLiteral("planen")));
        return std::nullopt;
    }
    for (const QString& problem : read.problems)
        if (!read.plan)
            printError(problem);
    return read.plan;
}
