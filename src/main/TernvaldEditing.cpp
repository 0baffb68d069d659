#include "Ternvald.h"

// Editing the party table: the editing switch, the row commands and the status bar.

void TForm1::connectPartyTableEditing() {}

void TForm1::StringGrid1KeyDown(int) {}

void TForm1::StringGrid1MouseDown(Qt::MouseButtons) {}

void TForm1::Tabort1Click() {}

void TForm1::Infoga1Click() {}

void TForm1::Lggtillrad1Click() {}

void TForm1::StringGrid1Click() {}
