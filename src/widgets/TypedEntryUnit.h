#pragma once

// The typing a user expects of every date box and masked box of the program, given through one
// filter on the application's events: a whole date typed into a date box sets it (an empty box
// starts from today's date with the day chosen, and a separator typed after a section already
// left is not taken again); a click into an empty masked box puts the cursor at its start, and a
// literal of the mask typed just after the box passed it by itself is not taken again.

class QObject;

// A filter for the application's events, owned by `parent` (the main window installs it).
QObject *NewTypedEntryFilter(QObject *parent);
