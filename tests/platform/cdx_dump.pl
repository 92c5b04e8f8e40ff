#!/usr/bin/perl
# Lists the tags of a CDX file, or dumps one tag as "key<TAB>record" lines in index order,
# through XBase::Index (an independent reader); with START, from the reader's own seek of
# that key on. Usage: cdx_dump.pl FILE [TAG C|N [START]]
use strict;
use warnings;
use XBase::Index;

my ($file, $tag, $type, $start) = @ARGV;
if (!defined $tag) {
	my $index = XBase::Index->new($file, type => 'C') or die XBase::Index->errstr;
	print "$_\n" for $index->tags;
	exit 0;
}
my $index = XBase::Index->new($file, tag => $tag, type => $type) or die XBase::Index->errstr;
if (defined $start) {
	$index->prepare_select_eq($start) or die $index->errstr;
} else {
	$index->prepare_select;
}
while (my ($key, $recno) = $index->fetch) {
	print "$key\t$recno\n";
}
die $index->errstr if $index->errstr;
