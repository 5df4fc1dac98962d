#include "report/data/report_data.h"

#include "common/error.h"

namespace fe::report {

Dataset& Pipeline::dataset() const { return *dataSource->dataSet; }

ReportData::ReportData(const ReportSchema& schema) : schemaName_(schema.name) {
  for (const DatasetShape& ds : schema.datasets)
    datasets_.push_back(std::make_unique<Dataset>(ds.name, expandFieldRuns(ds.fields)));
  for (const DatasetLink& link : schema.links) {
    Dataset& ds = dataset(link.dataset);
    if (*link.master) ds.setMaster(dataset(link.master), link.nestedField);
    if (*link.dataSource) {
      dataSources_.push_back({link.dataSource, &ds});
      if (*link.pipeline) pipelines_.push_back({link.pipeline, link.userName, &dataSources_.back()});
    }
  }
}

Dataset* ReportData::findDataset(std::string_view name) const {
  for (const auto& ds : datasets_)
    if (ds->name() == name) return ds.get();
  return nullptr;
}

Dataset& ReportData::dataset(std::string_view name) const {
  if (Dataset* ds = findDataset(name)) return *ds;
  fe::raise(fe::kind::Exception, fe::format("El esquema %s no tiene el dataset \"%.*s\"", schemaName_.c_str(),
                                            static_cast<int>(name.size()), name.data()));
}

DataSource* ReportData::findDataSource(std::string_view name) {
  for (auto& s : dataSources_)
    if (s.name == name) return &s;
  return nullptr;
}

Pipeline* ReportData::findPipeline(std::string_view componentName) {
  for (auto& p : pipelines_)
    if (p.name == componentName) return &p;
  return nullptr;
}

Pipeline* ReportData::findPipelineByUserName(std::string_view userName) {
  for (auto& p : pipelines_)
    if (p.userName == userName) return &p;
  return nullptr;
}

Pipeline& ReportData::pipeline(std::string_view componentName) {
  if (Pipeline* p = findPipeline(componentName)) return *p;
  fe::raise(fe::kind::Exception, fe::format("El esquema %s no tiene el pipeline \"%.*s\"", schemaName_.c_str(),
                                            static_cast<int>(componentName.size()), componentName.data()));
}

Field* ReportData::fieldObject(std::string_view objectName) const {
  for (const auto& ds : datasets_) {
    // The object name starts with the dataset name (which is ASCII), so most datasets are skipped.
    if (objectName.substr(0, ds->name().size()) != ds->name()) continue;
    for (int i = 0; i < ds->fieldCount(); ++i)
      if (ds->field(i).objectName() == objectName) return &ds->field(i);
  }
  return nullptr;
}

void ReportData::closeAll() {
  for (const auto& ds : datasets_)
    if (!ds->master()) ds->close();
}

}  // namespace fe::report
