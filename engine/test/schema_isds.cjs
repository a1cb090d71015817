'use strict';
// Checks data-box SOAP messages against the operator's published schemas with xmllint, so neither
// the engine nor the stand-in service can drift into a shape only the other one accepts.
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const NS = 'http://isds.czechpoint.cz/v20';
const NS_SOAP = 'http://schemas.xmlsoap.org/soap/envelope/';
const SCHEMATA = ['dmBaseTypes.xsd', 'dbTypes.xsd'];

// The definitions sit in shared/isds beside the repository (or higher up in a worktree).
function slozkaDefinic() {
  for (let d = __dirname; ; d = path.dirname(d)) {
    const kandidat = path.join(d, 'shared', 'isds');
    if (fs.existsSync(path.join(kandidat, 'dmBaseTypes.xsd'))) return kandidat;
    if (path.dirname(d) === d) throw new Error(`the data-box schemas (shared/isds/*.xsd) are not above ${__dirname}`);
  }
}

let pripraveno = null;

// A SOAP 1.1 envelope whose body holds one element of the schema, strictly, or a fault.
function obalovaSchema(xsd) {
  return `<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:soap="${NS_SOAP}" targetNamespace="${NS_SOAP}" elementFormDefault="qualified">
  <xs:import namespace="${NS}" schemaLocation="${xsd}"/>
  <xs:element name="Envelope">
    <xs:complexType>
      <xs:sequence>
        <xs:element name="Header" minOccurs="0"><xs:complexType><xs:sequence>
          <xs:any namespace="##any" processContents="lax" minOccurs="0" maxOccurs="unbounded"/>
        </xs:sequence></xs:complexType></xs:element>
        <xs:element name="Body"><xs:complexType><xs:choice>
          <xs:element ref="soap:Fault"/>
          <xs:any namespace="${NS}" processContents="strict"/>
        </xs:choice></xs:complexType></xs:element>
      </xs:sequence>
    </xs:complexType>
  </xs:element>
  <xs:element name="Fault">
    <xs:complexType>
      <xs:sequence>
        <xs:element name="faultcode" type="xs:QName" form="unqualified"/>
        <xs:element name="faultstring" type="xs:string" form="unqualified"/>
        <xs:element name="faultactor" type="xs:anyURI" form="unqualified" minOccurs="0"/>
        <xs:element name="detail" form="unqualified" minOccurs="0"><xs:complexType><xs:sequence>
          <xs:any namespace="##any" processContents="lax" minOccurs="0" maxOccurs="unbounded"/>
        </xs:sequence></xs:complexType></xs:element>
      </xs:sequence>
    </xs:complexType>
  </xs:element>
</xs:schema>
`;
}

function priprav() {
  if (pripraveno) return pripraveno;
  const definice = slozkaDefinic();
  const slozka = fs.mkdtempSync(path.join(os.tmpdir(), 'korvelin-isds-xsd-'));
  process.on('exit', () => fs.rmSync(slozka, { recursive: true, force: true }));
  const schemata = {};
  for (const jmeno of SCHEMATA) {
    const xsd = path.join(definice, jmeno);
    const obalka = path.join(slozka, `soap-${jmeno}`);
    fs.writeFileSync(obalka, obalovaSchema(xsd));
    const text = fs.readFileSync(xsd, 'utf8');
    const prvky = new Set([...text.matchAll(/^ {4}<xs:element name="([A-Za-z0-9]+)"/gm)].map((m) => m[1]));
    schemata[jmeno] = { xsd, obalka, prvky };
  }
  pripraveno = schemata;
  return schemata;
}

// The schema file that defines an operation's (or its answer's) top-level element.
function schemaPrvku(jmeno) {
  const s = Object.values(priprav()).find((x) => x.prvky.has(jmeno));
  if (!s) throw new Error(`no data-box schema defines the element ${jmeno}`);
  return s;
}

function xmllint(schema, text) {
  return new Promise((hotovo, chyba) => {
    const p = spawn('xmllint', ['--noout', '--nonet', '--schema', schema, '-'], { stdio: ['pipe', 'ignore', 'pipe'] });
    let err = '';
    p.stderr.on('data', (d) => { err += d; });
    p.on('error', chyba);
    p.on('close', (kod) => hotovo(kod === 0 ? null : err.replace(/^-:/gm, '').trim() || `xmllint exited ${kod}`));
    p.stdin.on('error', () => {});
    p.stdin.end(text);
  });
}

// → null when the envelope is valid, else xmllint's complaint. `prvek` names the body's element.
async function overObalku(text, prvek) {
  const schemata = priprav();
  const s = prvek ? schemaPrvku(prvek) : schemata[SCHEMATA[0]];
  return xmllint(s.obalka, text);
}

// A standalone document whose root is one of the schema's elements (the signed original's content).
async function overDokument(text, prvek) {
  return xmllint(schemaPrvku(prvek).xsd, text);
}

module.exports = { overObalku, overDokument, slozkaDefinic };
