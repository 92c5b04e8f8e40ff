// Folders are worked out on each call from /proc/self/exe and the XDG variables; a user folder that
// is a link, a file or another user's is refused in Portuguese rather than used.

#include "platform/AppPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace platform {

namespace {

const char* Variavel(const char* nome) {
  const char* valor = std::getenv(nome);
  return valor && *valor && fs::path(valor).is_absolute() ? valor : nullptr;
}

[[noreturn]] void Recusa(const fs::path& pasta, const std::string& motivo) {
  throw std::runtime_error("A pasta " + pasta.string() +
                           " não pode ser usada pelo programa: " + motivo + ".");
}

} // namespace

std::string ApplicationPath() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec)
    exe = std::filesystem::current_path() / "programa";
  return IncludeTrailingPathDelimiter(exe.parent_path().string());
}

std::string IncludeTrailingPathDelimiter(const std::string& path) {
  if (path.empty() || path.back() == '/')
    return path;
  return path + "/";
}

std::string PastaMae(const std::string& pasta) {
  if (pasta.empty())
    return "";
  std::error_code ec;
  fs::path p = fs::absolute(pasta, ec);
  if (ec)
    p = fs::path(pasta);
  p = p.lexically_normal();
  if (!p.has_filename() && p.has_relative_path())
    p = p.parent_path();
  return IncludeTrailingPathDelimiter(p.parent_path().string());
}

std::string PastaDoUsuario(const char* variavelXdg, const char* padraoSobHome) {
  fs::path pasta;
  if (const char* xdg = Variavel(variavelXdg))
    pasta = fs::path(xdg) / "varnelo";
  else if (const char* home = Variavel("HOME"))
    pasta = fs::path(home) / padraoSobHome / "varnelo";
  else
    throw std::runtime_error(
        std::string("A pasta do usuário não está definida (variáveis HOME e ") + variavelXdg +
        " vazias ou relativas): o programa não guarda configurações nem "
        "arquivos de trabalho em uma pasta compartilhada.");
  std::error_code ec;
  fs::create_directories(pasta, ec);
  if (ec)
    Recusa(pasta, ec.message());
  // Another user may have made it first where the parent is shared, or left a link there.
  struct stat st {};
  if (lstat(pasta.c_str(), &st) != 0)
    Recusa(pasta, "não foi possível examiná-la");
  if (!S_ISDIR(st.st_mode))
    Recusa(pasta, "não é uma pasta (é um link ou um arquivo)");
  if (st.st_uid != geteuid())
    Recusa(pasta, "pertence a outro usuário");
  if ((st.st_mode & 07777) != S_IRWXU && chmod(pasta.c_str(), S_IRWXU) != 0)
    Recusa(pasta, "não foi possível restringi-la ao seu dono");
  return IncludeTrailingPathDelimiter(pasta.string());
}

} // namespace platform
