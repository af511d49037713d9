#pragma once

// Hints stay up for 100 seconds, and an information icon (a picture with a hint, "ⓘ" beside a list
// or a box) shows its hint when clicked as well: users click such icons.

class QObject;

// A filter for the application's events, owned by `parent` (the main window installs it).
QObject *NewLongHintsFilter(QObject *parent);
