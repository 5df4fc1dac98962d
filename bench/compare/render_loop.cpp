// Our side of the renderer comparison inside one process: a CFDI XML to PDF through a template N
// times, a new report module per document as GeneraFormatoPDFdeXML does.
//   render_loop CFDI.xml TEMPLATE.xml TRANSFORMATIONS_FOLDER N
// Prints, in milliseconds, the first document and the median wall and processor time of the
// others: "first=F median=M cpu=C".
#include "report/modules/tdmod_xml_to_pdf33.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <iostream>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: render_loop CFDI.xml TEMPLATE.xml TRANSFORMATIONS_FOLDER N\n";
    return 2;
  }
  const int n = std::max(1, std::atoi(argv[4]));
  std::vector<double> times, cpu;
  try {
    for (int i = 0; i < n; ++i) {
      const auto start = std::chrono::steady_clock::now();
      const std::clock_t startCpu = std::clock();
      fe::report::TdmodXMLtoPDF33 module(std::string(argv[3]) + "/");
      module.GeneraPDF(argv[1], argv[1], argv[2]);
      times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      cpu.push_back(1000.0 * static_cast<double>(std::clock() - startCpu) / CLOCKS_PER_SEC);
    }
  } catch (const std::exception& e) {
    std::cerr << "render_loop: " << e.what() << '\n';
    return 1;
  }
  auto medianOfOthers = [n](std::vector<double>& v) {
    if (n == 1) return v[0];
    std::sort(v.begin() + 1, v.end());
    return v[1 + (n - 2) / 2];
  };
  const double first = times[0];
  std::printf("first=%.3f median=%.3f cpu=%.3f\n", first, medianOfOthers(times), medianOfOthers(cpu));
  return 0;
}
