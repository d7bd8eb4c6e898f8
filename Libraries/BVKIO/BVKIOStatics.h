// The library's file-scope objects that its sources share. They are all defined in BVKIO80.cpp,
// in one list, so that the language fixes their order: constructed in the order of the list
// when the library loads and destroyed in the reverse order when it unloads, whatever order
// the linker gives the files. None is exported.
#pragma once

#include "opennurbs.h"

// The read model of BVK3DM_Read.cpp.
extern ONX_Model m_readModel;
// The write model of BVK3DM_Write.cpp.
extern ONX_Model m_writeModel;
// Ends the writing sequence under way without writing: its output file is closed and removed,
// the target stays as it was (BVK3DM_Write.cpp).
void AbandonWriteSequence() noexcept;
