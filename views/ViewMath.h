#pragma once
#include "core/ViewMath.h"
