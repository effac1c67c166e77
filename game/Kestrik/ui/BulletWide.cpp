#include "Kestrik/ui/BulletWide.h"
