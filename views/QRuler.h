#pragma once
#include "core/QRuler.h"
