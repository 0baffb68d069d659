#include "Till.h"

// "&Skriv ut...": the overview printout.

void TTillForm::Skrivut1Click() {}
