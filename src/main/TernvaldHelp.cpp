#include "Ternvald.h"

// The "&Hjälp" menu: one help topic per item.

void TForm1::Text11Click() {}
void TForm1::Text21Click() {}
void TForm1::Text31Click() {}
void TForm1::Text71Click() {}
void TForm1::Text41Click() {}
void TForm1::Text61Click() {}
void TForm1::Text51Click() {}
void TForm1::Text81Click() {}
