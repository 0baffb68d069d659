#include "Ternvald.h"

#include <QComboBox>

// The municipality choice box and the two data files. (Filled in by the municipality-data work.)

void TForm1::connectMunicipalityChoice() {}

void TForm1::loadMunicipalityNames() {}

void TForm1::readElectionYear() {}

void TForm1::ComboBox1Change() {}
