// Loading the main text table happens at start and at every language switch.
#include "app/text_tables.h"
#include "platform/ini_file.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

std::string mainTextFile() {
    std::string s;
    for (const char* section : {"[English]\r\n", "[German]\r\n"}) {
        s += section;
        for (int n = 1; n <= 550; ++n) {
            s += "text" + std::to_string(n) + "=Entry number " + std::to_string(n) + " with some words\r\n";
        }
    }
    return s;
}

void BM_ParseMainTextFile(benchmark::State& state) {
    const std::string bytes = mainTextFile();
    for (auto _ : state) {
        benchmark::DoNotOptimize(tolvan::platform::IniFile::FromBytes(bytes));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(bytes.size()));
}
BENCHMARK(BM_ParseMainTextFile);

void BM_ReadAllMainTexts(benchmark::State& state) {
    const auto file = tolvan::platform::IniFile::FromBytes(mainTextFile());
    for (auto _ : state) {
        for (int n = 1; n <= 550; ++n) {
            benchmark::DoNotOptimize(file.read("German", "text" + std::to_string(n), "Frei", 512));
        }
    }
}
BENCHMARK(BM_ReadAllMainTexts);

} // namespace
