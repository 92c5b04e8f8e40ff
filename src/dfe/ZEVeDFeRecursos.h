#pragma once

// Texts built into the program, found by name without regard to case: what the original
// program carried as RCDATA resources (the web-service address lists).

#include <string>

// The text of the resource; EZEVeDFeException when the program has none of that name.
std::string LerRecurso(const std::string& Nome);
// Adds or replaces a resource for the rest of the process.
void RegistrarRecurso(const std::string& Nome, std::string Conteudo);
