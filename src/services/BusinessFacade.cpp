#include "BusinessFacade.h"
