#include "Ternvald.h"

// Seat files: opening and saving the input of a calculation.

void TForm1::ppna1Click() {}

void TForm1::Spara1Click() {}

void TForm1::Sparasom1Click() {}

void TForm1::WriteSeatFile(const QString&) {}
