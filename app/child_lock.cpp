/*
 * Defines the child-lock flag, which starts switched off.
 */
#include "app/child_lock.h"

bool isChildLockOn = false;
