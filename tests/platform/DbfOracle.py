#!/usr/bin/python3
"""python3-dbf as an independent reader and writer of DBF tables for the tests.

dump FILE          prints each record as one JSON line, in the format of DbfRecordToJson
write FILE FLAVOR  writes a small table of every type the flavor has (db3, fp, vfp)
"""
import datetime
import decimal
import json
import os
import shutil
import sys
import tempfile

import dbf


def number(value, decimals):
    return format(value, '.%df' % decimals)


def value_json(table, name, value):
    info = table.field_info(name)
    kind = chr(info.field_type) if isinstance(info.field_type, int) else str(info.field_type)
    if value is None:
        return 'null'
    if kind in 'NF':
        return number(value, info.decimal)
    if kind == 'Y':
        return number(decimal.Decimal(value), 4)
    if kind == 'B':
        return str(int(value)) if float(value).is_integer() else repr(float(value))
    if kind == 'I':
        return str(int(value))
    if kind == 'L':
        return 'true' if value else 'false'
    if isinstance(value, datetime.datetime):
        return '"%s.%03d"' % (value.strftime('%Y-%m-%dT%H:%M:%S'), value.microsecond // 1000)
    if isinstance(value, datetime.date):
        return '"%s"' % value.isoformat()
    return json.dumps(str(value).rstrip(' \0'), ensure_ascii=False)


def dump(path):
    if not path.lower().endswith('.dbf'):
        # python3-dbf insists on the extension; "CONTROLE.QB" is a DBF file all the same.
        copy = os.path.join(tempfile.mkdtemp(), os.path.basename(path) + '.dbf')
        shutil.copyfile(path, copy)
        path = copy
    table = dbf.Table(path)
    table.open(dbf.READ_ONLY)
    names = table.field_names
    for record in table:
        parts = ['"_deleted": ' + ('true' if dbf.is_deleted(record) else 'false')]
        for name in names:
            parts.append('%s: %s' % (json.dumps(name.upper()), value_json(table, name, record[name])))
        print('{' + ', '.join(parts) + '}')
    table.close()


FIELDS = {
    'db3': 'NOME C(20); VALOR N(12,2); QTD N(5,0); NASC D; ATIVO L',
    'fp': 'NOME C(20); VALOR N(12,2); TAXA F(12,4); NASC D; ATIVO L; OBS M',
    'vfp': 'NOME C(20); VALOR N(12,2); TAXA F(12,4); NASC D; ATIVO L; QTD I; SALARIO Y; '
           'HORA T; FATOR B; OBS M',
}


def write(path, flavor):
    table = dbf.Table(path, FIELDS[flavor], dbf_type=flavor, codepage='cp850')
    table.open(dbf.READ_WRITE)
    full = {
        'nome': 'José Conceição', 'valor': -1234.5, 'taxa': 0.0625, 'qtd': 42,
        'nasc': datetime.date(1987, 2, 28), 'ativo': True, 'salario': decimal.Decimal('3500.25'),
        'hora': datetime.datetime(2018, 7, 1, 8, 30, 15, 250000), 'fator': 2.5,
        'obs': 'Observação com acentuação: ÁÉÍÓÚ ç',
    }
    names = [n.lower() for n in table.field_names]
    table.append({k: v for k, v in full.items() if k in names})
    table.append({'nome': 'Apagado', 'ativo': False})
    dbf.delete(table[-1])
    table.append({'nome': 'Vazio'})
    table.close()


if __name__ == '__main__':
    if sys.argv[1] == 'dump':
        dump(sys.argv[2])
    else:
        write(sys.argv[2], sys.argv[3])
