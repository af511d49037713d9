#pragma once

// The list grids of the communal screens: a filter row of texts, number
// ranges from 0 to the column's largest value and check lists of the
// column's values; a click or the arrow keys choose a row.

#include "BeanGridModel.h"

class QWidget;
class TBeanGrid;

TBeanGrid *NewCommunalListGrid(QWidget *parent, TColumnConfigArray columns);