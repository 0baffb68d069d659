#pragma once

#include <Qt>

// What the planning window's editable tables tell their delegate about a cell's editor.
namespace PlanTableRole {

// An EditorKind.
constexpr int Editor = Qt::UserRole + 1;
// For EditorKind::Number: the least and the greatest value; the least shows as SpecialText.
constexpr int Minimum = Qt::UserRole + 2;
constexpr int Maximum = Qt::UserRole + 3;
constexpr int SpecialText = Qt::UserRole + 4;
// For EditorKind::Choice: the names offered in the list (a QStringList).
constexpr int Choices = Qt::UserRole + 5;

enum EditorKind { Text, Number, Choice };

} // namespace PlanTableRole
