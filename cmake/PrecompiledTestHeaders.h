// The shared headers and GoogleTest, for the test programs.
#include "PrecompiledHeaders.h"
#include <gtest/gtest.h>
