// Placeholder: this module is written with its issue.
#include "icon.h"

void SetIconImage(Widget /*shell*/) {}
