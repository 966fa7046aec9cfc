#include "tests/gameplay/gameplay_fixture.h"
