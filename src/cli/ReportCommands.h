#pragma once

#include <QStringList>

// "ulvrik-cli result" and "ulvrik-cli overview": the main window's result and the overview,
// written as their print-to-file text or as CSV. Each takes the arguments after the command
// name and returns the tool's exit status.
int runResultCommand(const QStringList& arguments);
int runOverviewCommand(const QStringList& arguments);

// Their help texts, in Swedish.
extern const char* const ResultHelpText;
extern const char* const OverviewHelpText;
