// Everything of the host API a plug-in names: geometry, colours, run-time classes, the
// database with its tables and entities, and the host's services.
#pragma once

#include "arx/AcCm.h"
#include "arx/AcDbCore.h"
#include "arx/AcDbDrawnEntities.h"
#include "arx/AcDbEntities.h"
#include "arx/AcDbTables.h"
#include "arx/AcEd.h"
#include "arx/AcGe.h"
#include "arx/AcRx.h"
