// Texts built into the program (the web-service address lists), found by name without regard
// to case.

#pragma once

#include <string>

// The text of the resource; EZEVeDFeException when the program has none of that name.
std::string LerRecurso(const std::string& Nome);
// Adds or replaces a resource for the rest of the process.
void RegistrarRecurso(const std::string& Nome, std::string Conteudo);
