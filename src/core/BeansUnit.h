#pragma once

// The entities (beans) of the program: every record kept or shown is held in
// memory as an object derived from TBean. Beans are held by std::shared_ptr;
// a bean list is a std::vector of them. Fields are named after their table
// columns; a reference to another bean is named after its column without
// "_id" (column "wastecode_id" -> field `wastecode`).
//
// This header brings every bean. A file that needs the classes of one area
// includes that area's header (BeansCompanies.h, BeansFees.h, ...), and one
// that only passes beans around includes BeanBase.h, so that changing a bean
// rebuilds only the files that use its area.

#include "BeanBase.h"
#include "BeansAlerts.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCommunal.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansFees.h"
#include "BeansInvoices.h"
#include "BeansPackaging.h"
#include "BeansPlain.h"
#include "BeansRegisters.h"
#include "BeansStatistics.h"
#include "BeansTransfers.h"
