// qta_nln: nonlinear estimation.
#include "modules/nonlinear/nonlinear_main.h"

int main() { qta::run_nonlinear_module(); }
