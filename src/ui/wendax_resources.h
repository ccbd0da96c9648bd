#pragma once
// The program's resources, compiled in from res/.

#include "platform/resource_table.h"

namespace wendax {

// The dialog templates, the string table and the icons of the program.
CResourceTable LoadWendaxResources();

}  // namespace wendax
