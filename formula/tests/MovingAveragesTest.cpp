#include "FormulaFixture.h"
