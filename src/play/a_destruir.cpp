/*
 * Hands the timed removal to the engine at start, keeping no countdown.
 */
#include "play/a_destruir.h"

#include "platform/engine/engine.h"

void ADestruir::start() {
    engine().destroy(&gameObject(), tiempoVida);
}
