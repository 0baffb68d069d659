#pragma once

#include <QFont>
#include <QFrame>

// The classic 8-point dialog font; fontconfig puts a sans-serif face in its place.
QFont classicFont();

// A lowered or raised frame in the manner of the classic bevel.
QFrame* makeBevel(QWidget* parent, const QRect& geometry, bool raised);
