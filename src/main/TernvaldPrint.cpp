#include "Ternvald.h"

// "Skriv &ut...": the result printout.

void TForm1::Skrivut1Click() {}
