// Test HTTPS server bound to 127.0.0.1 on a free port.
//
//   tls_test_server --cert server.pem --key server.key [--client-ca ca.pem]
//                   [--status 200] [--body-file answer.xml] [--record DIR] [--delay-ms N]
//                   [--drip-ms N] [--answer-bytes N]
//
// Prints "PORT <n>" once it listens and runs until its standard input closes. With
// --client-ca it refuses a TLS client that shows no certificate signed by that CA. With
// --record every request is written as DIR/<n>.headers ("Name: value" lines) and DIR/<n>.body.
// --drip-ms sends the answer one byte every N ms; --answer-bytes sends N bytes of "x" instead
// of the answer, without announcing the size.

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

namespace {

struct Options {
  std::string cert, key, clientCa, bodyFile, recordDir;
  int status = 200;
  int delayMs = 0;
  int dripMs = 0;
  long long answerBytes = 0;
};

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string k = argv[i], v = argv[i + 1];
    if (k == "--cert")
      o.cert = v;
    else if (k == "--key")
      o.key = v;
    else if (k == "--client-ca")
      o.clientCa = v;
    else if (k == "--status")
      o.status = std::stoi(v);
    else if (k == "--body-file")
      o.bodyFile = v;
    else if (k == "--record")
      o.recordDir = v;
    else if (k == "--delay-ms")
      o.delayMs = std::stoi(v);
    else if (k == "--drip-ms")
      o.dripMs = std::stoi(v);
    else if (k == "--answer-bytes")
      o.answerBytes = std::stoll(v);
    else
      return false;
  }
  return !o.cert.empty() && !o.key.empty();
}

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void record(const std::string& dir, int n, const httplib::Request& req) {
  std::ofstream h(dir + "/" + std::to_string(n) + ".headers", std::ios::binary);
  h << "Method: " << req.method << "\n";
  h << "Path: " << req.path << "\n";
  for (const auto& [name, value] : req.headers)
    h << name << ": " << value << "\n";
  std::ofstream b(dir + "/" + std::to_string(n) + ".body", std::ios::binary);
  b << req.body;
}

} // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) {
    std::cerr << "usage: tls_test_server --cert F --key F [--client-ca F] [--status N]"
                 " [--body-file F] [--record DIR] [--delay-ms N] [--drip-ms N]"
                 " [--answer-bytes N]\n";
    return 2;
  }
  httplib::SSLServer svr(o.cert.c_str(), o.key.c_str(),
                         o.clientCa.empty() ? nullptr : o.clientCa.c_str());
  if (!svr.is_valid()) {
    std::cerr << "tls_test_server: cannot load the server certificate or CA\n";
    return 1;
  }
  // A client held up by a busy machine is waited for, not cut off after the library's 5 s.
  svr.set_read_timeout(60, 0);
  svr.set_write_timeout(60, 0);
  const std::string answer = o.bodyFile.empty() ? std::string("ok") : readAll(o.bodyFile);
  std::atomic<int> count{0};
  svr.Post(".*", [&](const httplib::Request& req, httplib::Response& res) {
    int n = ++count;
    if (!o.recordDir.empty())
      record(o.recordDir, n, req);
    if (o.delayMs > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(o.delayMs));
    res.status = o.status;
    if (o.dripMs > 0)
      res.set_chunked_content_provider("text/xml", [&](size_t offset, httplib::DataSink& sink) {
        if (offset >= answer.size()) {
          sink.done();
          return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(o.dripMs));
        return sink.write(answer.data() + offset, 1);
      });
    else if (o.answerBytes > 0)
      res.set_chunked_content_provider("text/xml", [&](size_t offset, httplib::DataSink& sink) {
        static const std::string block(1 << 20, 'x');
        const auto total = static_cast<unsigned long long>(o.answerBytes);
        if (offset >= total) {
          sink.done();
          return true;
        }
        return sink.write(block.data(), std::min<unsigned long long>(total - offset, block.size()));
      });
    else
      res.set_content(answer, "text/xml; charset=utf-8");
  });

  int port = svr.bind_to_any_port("127.0.0.1");
  if (port <= 0) {
    std::cerr << "tls_test_server: cannot bind\n";
    return 1;
  }
  std::thread server([&] { svr.listen_after_bind(); });
  std::cout << "PORT " << port << std::endl;

  // The test holds our standard input open for as long as it needs us.
  char buf[256];
  while (std::fread(buf, 1, sizeof buf, stdin) > 0) {
  }
  svr.stop();
  server.join();
  return 0;
}
