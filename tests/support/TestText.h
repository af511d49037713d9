#pragma once

// Polish texts in the tests: the sources are UTF-8 (the program's own S).
#include "Utf8Text.h"
