#include "Ternvald.h"

// "Visa &översikt": fills and shows the overview window.

void TForm1::Visaversikt1Click() {}
