// Expands the model description (cfdi_model/model/*.model) into the typed node classes.
//
//   cfdi_codegen OUTPUT_DIR MODEL_FILE...
//
// Writes one header and one source per family, cfdi_forward.h (declarations and IXML aliases),
// cfdi_all.h (every family) and cfdi_class_names.inc (one X(Class) line per class, for tests).
// The description format is documented in cfdi_model/model/README.md.

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

enum class Kind { Element, Collection, TextCollection, List, TextList };

struct Member {
  enum Type { Attr, Child, View, Text } type;
  std::string tag;   // attribute or element name as written in the XML
  std::string cls;   // class of a child or view
  std::string name;  // accessor name (ASCII)
};

struct ClassDef {
  Kind kind = Kind::Element;
  std::string name;
  std::string base;       // element base class (shared schema types)
  std::string itemTag;    // collections and lists
  std::string itemClass;  // collections and lists of elements
  std::vector<Member> members;
  std::string family;
  std::string where;  // file:line of its declaration
};

struct Model {
  std::vector<std::string> families;
  std::map<std::string, ClassDef> classes;
  std::vector<std::string> order;  // declaration order
};

[[noreturn]] void fail(const std::string& where, const std::string& what) {
  std::cerr << where << ": " << what << "\n";
  std::exit(1);
}

// Accessor names are C++ identifiers: accented letters of a published name fold to ASCII.
std::string asciiName(const std::string& name) {
  static const std::map<std::string, std::string> folds = {
      {"\xC3\xA1", "a"}, {"\xC3\xA9", "e"}, {"\xC3\xAD", "i"}, {"\xC3\xB3", "o"}, {"\xC3\xBA", "u"},
      {"\xC3\x81", "A"}, {"\xC3\x89", "E"}, {"\xC3\x8D", "I"}, {"\xC3\x93", "O"}, {"\xC3\x9A", "U"},
      {"\xC3\xB1", "n"}, {"\xC3\x91", "N"}, {"\xC3\xBC", "u"}, {"\xC3\x9C", "U"}};
  std::string out;
  for (size_t i = 0; i < name.size();) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 0x80) {
      out.push_back(std::isalnum(c) ? static_cast<char>(c) : '_');
      ++i;
      continue;
    }
    auto it = folds.find(name.substr(i, 2));
    if (it == folds.end()) fail(name, "letter without an ASCII fold");
    out += it->second;
    i += 2;
  }
  return out;
}

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

void parseFile(const std::string& path, Model& model) {
  std::ifstream in(path);
  if (!in) fail(path, "cannot read");
  // One file is one family: its classes go to cfdi_<file name>.h and .cpp.
  std::string family = path.substr(path.find_last_of('/') + 1);
  family = family.substr(0, family.find('.'));
  model.families.push_back(family);
  std::string line;
  ClassDef* current = nullptr;
  for (int number = 1; std::getline(in, line); ++number) {
    std::string where = path + ":" + std::to_string(number);
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    auto w = words(line);
    if (w.empty()) continue;
    const std::string& verb = w[0];
    auto need = [&](size_t n) {
      if (w.size() < n) fail(where, "'" + verb + "' needs " + std::to_string(n - 1) + " words");
    };
    if (verb == "element" || verb == "collection" || verb == "textcollection" || verb == "list" || verb == "textlist") {
      need(2);
      if (model.classes.count(w[1])) fail(where, "class declared twice: " + w[1]);
      ClassDef def;
      def.name = w[1];
      def.family = family;
      def.where = where;
      if (verb == "element") {
        def.kind = Kind::Element;
        if (w.size() == 4 && w[2] == ":") def.base = w[3];
        else if (w.size() != 2) fail(where, "element CLASS [: BASE]");
      } else {
        def.kind = verb == "collection"       ? Kind::Collection
                   : verb == "textcollection" ? Kind::TextCollection
                   : verb == "list"           ? Kind::List
                                              : Kind::TextList;
        bool text = def.kind == Kind::TextCollection || def.kind == Kind::TextList;
        if (w.size() != (text ? 4u : 5u) || w[2] != "item")
          fail(where, verb + " CLASS item TAG" + (text ? "" : " ITEMCLASS"));
        def.itemTag = w[3];
        if (!text) def.itemClass = w[4];
      }
      model.order.push_back(def.name);
      current = &(model.classes[def.name] = def);
      continue;
    }
    if (!current) fail(where, "'" + verb + "' outside a class");
    if (current->kind == Kind::List || current->kind == Kind::TextList)
      fail(where, "a list view has no members of its own");
    if (verb == "attr") {
      need(2);
      for (size_t i = 1; i < w.size(); ++i) current->members.push_back({Member::Attr, w[i], "", asciiName(w[i])});
    } else if (verb == "child" || verb == "view") {
      need(3);
      std::string name = w[1];
      if (w.size() == 5 && w[3] == "as") name = w[4];
      else if (w.size() != 3) fail(where, verb + " TAG CLASS [as NAME]");
      current->members.push_back({verb == "child" ? Member::Child : Member::View, w[1], w[2], asciiName(name)});
    } else if (verb == "text") {
      need(2);
      for (size_t i = 1; i < w.size(); ++i) current->members.push_back({Member::Text, w[i], "", asciiName(w[i])});
    } else {
      fail(where, "unknown word '" + verb + "'");
    }
  }
}

void check(const Model& model) {
  auto known = [&](const std::string& cls) { return model.classes.count(cls) > 0; };
  for (const auto& name : model.order) {
    const ClassDef& def = model.classes.at(name);
    if (!def.base.empty() && !known(def.base)) fail(def.where, "unknown base " + def.base);
    if (!def.itemClass.empty() && !known(def.itemClass)) fail(def.where, "unknown item class " + def.itemClass);
    std::set<std::string> seen;
    for (const auto& m : def.members) {
      if (!seen.insert(m.name).second) fail(def.where, name + " has two accessors named " + m.name);
      if ((m.type == Member::Child || m.type == Member::View) && !known(m.cls))
        fail(def.where, name + ": unknown class " + m.cls);
      if (m.type == Member::View) {
        Kind k = model.classes.at(m.cls).kind;
        if (k != Kind::List && k != Kind::TextList) fail(def.where, m.cls + " is not a list view");
      }
    }
  }
}

std::string ixml(const std::string& cls) { return "I" + cls.substr(1); }

std::string sharedOf(const std::string& cls) { return "std::shared_ptr<" + cls + ">"; }

void writeFile(const std::string& path, const std::string& text) {
  // Rewrite only on change, so that an unchanged description does not rebuild every family.
  std::ifstream old(path, std::ios::binary);
  if (old) {
    std::stringstream buffer;
    buffer << old.rdbuf();
    if (buffer.str() == text) return;
  }
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) fail(path, "cannot write");
}

std::string baseOf(const Model& model, const ClassDef& def) {
  switch (def.kind) {
    case Kind::Element:
      return def.base.empty() ? "TXMLNode" : def.base;
    case Kind::Collection:
    case Kind::TextCollection:
      return "TXMLNodeCollection";
    default:
      return "TXMLNodeListView";
  }
  (void)model;
}

// Declaration of one class, members in interface order: getters, then setters, then Add/Insert.
void declareClass(const Model& model, const ClassDef& def, std::ostream& h) {
  const std::string& n = def.name;
  h << "class " << n << " : public " << baseOf(model, def) << " {\n public:\n";
  if (def.kind == Kind::List || def.kind == Kind::TextList) {
    h << "  explicit " << n << "(std::weak_ptr<TXMLNode> owner);\n";
    if (def.kind == Kind::List) {
      h << "  " << sharedOf(def.itemClass) << " Add();\n";
      h << "  " << sharedOf(def.itemClass) << " Insert(long index);\n";
      h << "  " << sharedOf(def.itemClass) << " Get_Item(long index);\n";
    } else {
      h << "  void Add(std::string_view text);\n";
      h << "  void Insert(long index, std::string_view text);\n";
      h << "  std::string Get_Item(long index);\n";
    }
    h << "};\n\n";
    return;
  }
  h << "  " << n << "(XMLDocument& doc, pugi::xml_node node);\n";
  for (const auto& m : def.members) {
    if (m.type == Member::Attr)
      h << "  std::string Get_" << m.name << "() { return GetAttribute(\"" << m.tag << "\"); }\n";
  }
  for (const auto& m : def.members) {
    switch (m.type) {
      case Member::Child:
        h << "  " << sharedOf(m.cls) << " Get_" << m.name << "();\n";
        break;
      case Member::View:
        h << "  " << sharedOf(m.cls) << " Get_" << m.name << "() { return ViewOf(view_" << m.name << "_); }\n";
        break;
      case Member::Text:
        h << "  std::string Get_" << m.name << "() { return GetChildText(\"" << m.tag << "\"); }\n";
        break;
      default:
        break;
    }
  }
  if (def.kind == Kind::Collection) h << "  " << sharedOf(def.itemClass) << " Get_Item(long index);\n";
  if (def.kind == Kind::TextCollection) h << "  std::string Get_Item(long index);\n";
  for (const auto& m : def.members) {
    if (m.type == Member::Attr)
      h << "  void Set_" << m.name << "(std::string_view value) { SetAttribute(\"" << m.tag << "\", value); }\n";
  }
  for (const auto& m : def.members) {
    if (m.type == Member::Text)
      h << "  void Set_" << m.name << "(std::string_view value) { SetChildText(\"" << m.tag << "\", value); }\n";
  }
  if (def.kind == Kind::Collection) {
    h << "  " << sharedOf(def.itemClass) << " Add();\n";
    h << "  " << sharedOf(def.itemClass) << " Insert(long index);\n";
  }
  if (def.kind == Kind::TextCollection) {
    h << "  void Add(std::string_view text);\n";
    h << "  void Insert(long index, std::string_view text);\n";
  }
  bool hasViews = false;
  for (const auto& m : def.members) hasViews |= m.type == Member::View;
  if (hasViews) {
    h << "\n private:\n";
    for (const auto& m : def.members)
      if (m.type == Member::View) h << "  " << sharedOf(m.cls) << " view_" << m.name << "_;\n";
  }
  h << "};\n\n";
}

void defineClass(const Model& model, const ClassDef& def, std::ostream& c) {
  const std::string& n = def.name;
  if (def.kind == Kind::List) {
    c << n << "::" << n << "(std::weak_ptr<TXMLNode> owner) : TXMLNodeListView(std::move(owner), \"" << def.itemTag
      << "\") {}\n";
    c << sharedOf(def.itemClass) << " " << n << "::Add() { return WrapNode<" << def.itemClass
      << ">(Doc(), AddItemNode()); }\n";
    c << sharedOf(def.itemClass) << " " << n << "::Insert(long index) { return WrapNode<" << def.itemClass
      << ">(Doc(), InsertItemNode(index)); }\n";
    c << sharedOf(def.itemClass) << " " << n << "::Get_Item(long index) { return WrapNode<" << def.itemClass
      << ">(Doc(), ItemNode(index)); }\n\n";
    return;
  }
  if (def.kind == Kind::TextList) {
    c << n << "::" << n << "(std::weak_ptr<TXMLNode> owner) : TXMLNodeListView(std::move(owner), \"" << def.itemTag
      << "\") {}\n";
    c << "void " << n << "::Add(std::string_view text) { SetNodeText(AddItemNode(), text); }\n";
    c << "void " << n << "::Insert(long index, std::string_view text) { SetNodeText(InsertItemNode(index), text); }\n";
    c << "std::string " << n << "::Get_Item(long index) { return NodeText(ItemNode(index)); }\n\n";
    return;
  }
  c << n << "::" << n << "(XMLDocument& doc, pugi::xml_node node)\n    : " << baseOf(model, def) << "(doc, node";
  if (def.kind != Kind::Element) c << ", \"" << def.itemTag << "\"";
  c << ")";
  c << " {}\n";
  for (const auto& m : def.members)
    if (m.type == Member::Child)
      c << sharedOf(m.cls) << " " << n << "::Get_" << m.name << "() { return WrapNode<" << m.cls
        << ">(Doc(), ChildElement(\"" << m.tag << "\")); }\n";
  if (def.kind == Kind::Collection) {
    c << sharedOf(def.itemClass) << " " << n << "::Get_Item(long index) { return WrapNode<" << def.itemClass
      << ">(Doc(), ItemNode(index)); }\n";
    c << sharedOf(def.itemClass) << " " << n << "::Add() { return WrapNode<" << def.itemClass
      << ">(Doc(), AddItemNode()); }\n";
    c << sharedOf(def.itemClass) << " " << n << "::Insert(long index) { return WrapNode<" << def.itemClass
      << ">(Doc(), InsertItemNode(index)); }\n";
  }
  if (def.kind == Kind::TextCollection) {
    c << "std::string " << n << "::Get_Item(long index) { return NodeText(ItemNode(index)); }\n";
    c << "void " << n << "::Add(std::string_view text) { SetNodeText(AddItemNode(), text); }\n";
    c << "void " << n << "::Insert(long index, std::string_view text) { SetNodeText(InsertItemNode(index), text); }\n";
  }
  c << "\n";
}

const char* kBanner = "// Generated by cfdi_codegen from cfdi_model/model/*.model. Do not edit.\n";

void generate(const Model& model, const std::string& outDir) {
  std::ostringstream fwd;
  fwd << kBanner << "#pragma once\n#include <memory>\n\nnamespace cfdi {\n";
  for (const auto& name : model.order) fwd << "class " << name << ";\n";
  fwd << "\n";
  for (const auto& name : model.order) fwd << "using " << ixml(name) << " = std::shared_ptr<" << name << ">;\n";
  fwd << "using IXMLComplemento = std::shared_ptr<TXMLComprobante_Complemento>;\n}  // namespace cfdi\n";
  writeFile(outDir + "/cfdi_forward.h", fwd.str());

  std::ostringstream all, names;
  all << kBanner << "#pragma once\n";
  names << kBanner;
  for (const auto& family : model.families) {
    // A family header needs the families of its base classes: bases must be complete.
    std::set<std::string> includes;
    std::ostringstream h, c;
    for (const auto& name : model.order) {
      const ClassDef& def = model.classes.at(name);
      if (def.family != family) continue;
      if (!def.base.empty() && model.classes.at(def.base).family != family)
        includes.insert(model.classes.at(def.base).family);
      declareClass(model, def, h);
      defineClass(model, def, c);
      names << "X(" << name << ")\n";
    }
    std::ostringstream header;
    header << kBanner << "#pragma once\n#include \"cfdi_model/xml_node.h\"\n#include \"cfdi_forward.h\"\n";
    for (const auto& inc : includes) header << "#include \"cfdi_" << inc << ".h\"\n";
    header << "\nnamespace cfdi {\n\n" << h.str() << "}  // namespace cfdi\n";
    writeFile(outDir + "/cfdi_" + family + ".h", header.str());
    std::ostringstream source;
    source << kBanner << "#include \"cfdi_all.h\"\n\nnamespace cfdi {\n\n" << c.str() << "}  // namespace cfdi\n";
    writeFile(outDir + "/cfdi_" + family + ".cpp", source.str());
    all << "#include \"cfdi_" << family << ".h\"\n";
  }
  writeFile(outDir + "/cfdi_all.h", all.str());
  writeFile(outDir + "/cfdi_class_names.inc", names.str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: cfdi_codegen OUTPUT_DIR MODEL_FILE...\n";
    return 2;
  }
  Model model;
  for (int i = 2; i < argc; ++i) parseFile(argv[i], model);
  check(model);
  generate(model, argv[1]);
  return 0;
}
