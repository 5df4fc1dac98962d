#pragma once
// ReportData: the datasets, data sources and pipelines of one schema, built from its tables and
// owned together (they live as long as their report module).
//
// Lookups used by the renderer and the designer:
//   dataset("cdsXML"), pipeline("ppDBPipelineDatosFactura"), pipelineByUserName("DatosFactura"),
//   fieldObject("cdsXMLTotal") (dataset name + field name, letters outside ASCII dropped).

#include "report/data/dataset.h"
#include "report/data/pipeline.h"
#include "report/data/schema.h"

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fe::report {

class ReportData {
 public:
  explicit ReportData(const ReportSchema& schema);
  ReportData(const ReportData&) = delete;
  ReportData& operator=(const ReportData&) = delete;

  const std::string& schemaName() const { return schemaName_; }

  // Datasets in declaration order.
  const std::vector<std::unique_ptr<Dataset>>& datasets() const { return datasets_; }
  Dataset* findDataset(std::string_view name) const;
  Dataset& dataset(std::string_view name) const;  // throws fe::Error when unknown

  const std::deque<DataSource>& dataSources() const { return dataSources_; }
  DataSource* findDataSource(std::string_view name);

  const std::deque<Pipeline>& pipelines() const { return pipelines_; }
  Pipeline* findPipeline(std::string_view componentName);
  Pipeline* findPipelineByUserName(std::string_view userName);
  Pipeline& pipeline(std::string_view componentName);  // throws fe::Error when unknown

  // Field object by its object name (`cdsXMLTotal`); nullptr when there is none.
  Field* fieldObject(std::string_view objectName) const;

  // Closes every dataset (details follow their masters).
  void closeAll();

 private:
  std::string schemaName_;
  std::vector<std::unique_ptr<Dataset>> datasets_;
  std::deque<DataSource> dataSources_;  // deque: pipelines keep pointers into it
  std::deque<Pipeline> pipelines_;
};

}  // namespace fe::report
