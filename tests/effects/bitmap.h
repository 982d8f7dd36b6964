// The effects tests use the shared bitmap helpers as they are.
#pragma once

#include "tests/support/bitmap.h"
