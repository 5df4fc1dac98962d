#pragma once
// Small in-memory pipelines for renderer tests: a master table whose rows may carry detail rows,
// and detail pipelines that follow the master's current row, as the real datasets do.
#include "report/render/data_access.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fe::report::testing {

struct Row {
  std::map<std::string, FieldValue> values;
  std::map<std::string, std::vector<Row>> details;  // by detail pipeline name
};

class MemoryPipeline : public DataPipeline {
 public:
  MemoryPipeline(std::string component, std::string user) : component_(std::move(component)), user_(std::move(user)) {}
  std::string componentName() const override { return component_; }
  std::string userName() const override { return user_; }
  bool first() override {
    index_ = 0;
    return index_ < rows().size();
  }
  bool next() override { return ++index_ < rows().size(); }
  std::optional<FieldValue> field(std::string_view name) override {
    if (index_ >= rows().size()) return std::nullopt;
    const auto& values = rows()[index_].values;
    auto it = values.find(std::string(name));
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  const Row* current() const { return index_ < rows().size() ? &rows()[index_] : nullptr; }

  std::vector<Row> ownRows;          // for a master
  MemoryPipeline* master = nullptr;  // for a detail: rows come from the master's current row

 private:
  const std::vector<Row>& rows() const {
    static const std::vector<Row> none;
    if (!master) return ownRows;
    const Row* row = master->current();
    if (!row) return none;
    auto it = row->details.find(component_);
    return it == row->details.end() ? none : it->second;
  }
  std::string component_, user_;
  size_t index_ = 0;
};

class MemoryData : public DataProvider {
 public:
  MemoryPipeline& add(const std::string& component, const std::string& user, MemoryPipeline* master = nullptr) {
    pipelines_.push_back(std::make_unique<MemoryPipeline>(component, user));
    pipelines_.back()->master = master;
    return *pipelines_.back();
  }
  DataPipeline* pipeline(std::string_view name) override {
    for (auto& p : pipelines_)
      if (p->componentName() == name) return p.get();
    for (auto& p : pipelines_)
      if (p->userName() == name) return p.get();
    return nullptr;
  }

 private:
  std::vector<std::unique_ptr<MemoryPipeline>> pipelines_;
};

inline FieldValue text(const std::string& t) { return FieldValue::ofText(t); }
inline FieldValue number(double n) { return FieldValue::ofNumber(n); }

}  // namespace fe::report::testing
