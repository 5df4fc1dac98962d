#pragma once
// Data sources and report pipelines: how templates reach datasets. A template stores a pipeline's
// component name (`ppDBPipelineDatosFactura`); the designer shows its user name ("DatosFactura").

#include <string>

namespace fe::report {

class Dataset;

struct DataSource {
  std::string name;  // `DataSourceGenerales`
  Dataset* dataSet = nullptr;
};

struct Pipeline {
  std::string name;      // component name, `ppDBPipelineDatosFactura`
  std::string userName;  // "DatosFactura"
  DataSource* dataSource = nullptr;
  Dataset& dataset() const;
};

}  // namespace fe::report
