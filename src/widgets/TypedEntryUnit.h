#pragma once

// The typing a user expects of every date box and masked box of the program, given through one
// filter on the application's events. A date box takes the day, month and year as typed and
// never changes them: a date no calendar has, or outside the box's range, is refused with its
// reason and the box keeps what it held (an empty box starts from today's date with the day).
// A click into an empty masked box puts the cursor at its start, and a literal of the mask typed
// just after the box passed it by itself is not taken again.

class QObject;

// A filter for the application's events, owned by `parent` (the main window installs it).
QObject *NewTypedEntryFilter(QObject *parent);
