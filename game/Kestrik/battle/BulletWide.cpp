#include "Kestrik/battle/BulletWide.h"
