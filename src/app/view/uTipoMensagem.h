// What kind of box a message of the program goes in: a failure gets the critical icon, a
// warning the warning icon, and only plain information (certificate data, times) none of them.

#pragma once

#include <string>

enum class TTipoMensagem { Informacao, Aviso, Erro };

TTipoMensagem TipoMensagem(const std::string& texto);
