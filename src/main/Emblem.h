#pragma once

#include <QPixmap>

// The picture beside the municipality box: a committee table with its seats, 92 × 103 pixels.
QPixmap committeeEmblem();
